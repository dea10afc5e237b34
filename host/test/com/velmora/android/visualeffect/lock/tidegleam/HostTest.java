package com.velmora.android.visualeffect.lock.tidegleam;

import java.util.ArrayList;
import java.util.List;

/**
 * Loads the library with System.loadLibrary, as an app does, and calls its
 * entry points through the JVM. Prints "N passed, N failed" and exits non-zero
 * on any failure. An argument runs only the checks whose names contain it.
 */
public final class HostTest {
    interface Check {
        void run() throws Exception;
    }

    private static final List<String> failures = new ArrayList<>();
    private static int passed;
    private static String only = "";

    static void check(String name, Check body) {
        if (!name.contains(only)) return;
        try {
            body.run();
            passed++;
            System.out.println("ok   " + name);
        } catch (Throwable t) {
            failures.add(name);
            System.out.println("FAIL " + name + ": " + t);
        }
    }

    static void expect(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    /** An argument keeps only the checks whose names contain it. */
    static void filter(String[] args) {
        if (args.length > 0) only = args[0];
    }

    /** Prints the tally and ends the process, non-zero on any failure. */
    static void finish() {
        System.out.println(passed + " passed, " + failures.size() + " failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    public static void main(String[] args) {
        filter(args);
        check("settings and the ink value", () -> {
            NativeForTidegleam.onInitSetting(1080, 1920, false);
            expect(NativeForTidegleam.getClearInkValue() == 0, "ink value 0 with ink off after load");
            NativeForTidegleam.onInitSetting(1080, 1920, true);
            expect(NativeForTidegleam.getClearInkValue() == 1, "ink value 1 with ink on");
            NativeForTidegleam.clearInkValue();
            expect(NativeForTidegleam.getClearInkValue() == 0, "ink value 0 after clearing");
        });
        // Each subsystem adds its checks here, one class per subsystem.
        FrameChecks.run();
        WaterChecks.run();
        InkChecks.run();
        // Before ThreadChecks: the library warns once per entry point called off
        // the render thread, and the renderer's checks look for no warning.
        TouchEventChecks.run();
        RendererChecks.run();
        PacingChecks.run();
        ViewChecks.run();
        ThreadChecks.run();
        // ParityChecks and LifecycleChecks run in processes of their own (their main).
        finish();
    }
}
