package com.velmora.android.visualeffect.lock.tidegleam;

import java.util.ArrayList;
import java.util.List;

/**
 * Loads the library with System.loadLibrary, as an app does, and calls its
 * entry points through the JVM. Prints "N passed, N failed" and exits non-zero
 * on any failure.
 */
public final class HostTest {
    interface Check {
        void run() throws Exception;
    }

    private static final List<String> failures = new ArrayList<>();
    private static int passed;

    static void check(String name, Check body) {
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

    public static void main(String[] args) {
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
        ThreadChecks.run();

        System.out.println(passed + " passed, " + failures.size() + " failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
