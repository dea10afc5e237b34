package com.velmora.android.visualeffect.lock.tidegleam;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The preview program of the same build (system property tidegleam.preview), run as a user runs it. */
final class PreviewProgram {
    private PreviewProgram() {}

    /** One line of a touch script: the frame whose touches it belongs to, and the touch. */
    record ScriptEvent(int frame, int action, int x, int y, float pressure) {}

    /** The water grid and mesh the preview reports for its surface. */
    record WaterShape(int columns, int rows, int numDetailsWidth, int numDetailsHeight, int meshSizeWidth,
            int meshSizeHeight) {}

    private static final List<String> ACTIONS = List.of("down", "up", "move", "cancel");
    private static final Pattern WATER_LINE = Pattern.compile(
            "water: +(\\d+) x (\\d+) cells; mesh (\\d+) x (\\d+) vertices over (\\d+) x (\\d+) model units");
    private static final Pattern DEFAULT_LINE = Pattern.compile("^ +--([a-z0-9-]+) .*\\(default ([^)]*)\\)$");

    /** Its standard output; fails with its error output unless it exits with 0. */
    static String run(List<String> arguments) throws IOException, InterruptedException {
        String exe = System.getProperty("tidegleam.preview");
        HostTest.expect(exe != null && new File(exe).canExecute(),
                "-Dtidegleam.preview names the preview program (given: " + exe + ")");
        List<String> command = new ArrayList<>();
        command.add(exe);
        command.addAll(arguments);
        File errors = File.createTempFile("tidegleam-preview", ".err");
        try {
            Process process = new ProcessBuilder(command).redirectError(errors).start();
            byte[] out = process.getInputStream().readAllBytes();
            int status = process.waitFor();
            HostTest.expect(status == 0, "preview " + arguments + " exited with " + status + ": "
                    + Files.readString(errors.toPath(), StandardCharsets.UTF_8));
            return new String(out, StandardCharsets.UTF_8);
        } finally {
            errors.delete();
        }
    }

    /** The built-in touch script for a surface, as --print-script gives it. */
    static List<ScriptEvent> builtInScript(int width, int height) throws IOException, InterruptedException {
        List<ScriptEvent> events = new ArrayList<>();
        for (String line : run(List.of("--print-script", "--size", width + "x" + height)).split("\n")) {
            String text = line.replaceAll("#.*", "").trim();
            if (text.isEmpty()) continue;
            String[] f = text.split("\\s+");
            HostTest.expect(f.length == 5 && ACTIONS.contains(f[1]), "script line '" + line + "'");
            events.add(new ScriptEvent(Integer.parseInt(f[0]), ACTIONS.indexOf(f[1]), Integer.parseInt(f[2]),
                    Integer.parseInt(f[3]), Float.parseFloat(f[4])));
        }
        return events;
    }

    /** The water line of a run's summary. */
    static WaterShape waterShape(String summary) {
        Matcher m = WATER_LINE.matcher(summary);
        HostTest.expect(m.find(), "a water line in the preview's summary: " + summary);
        return new WaterShape(Integer.parseInt(m.group(1)), Integer.parseInt(m.group(2)),
                Integer.parseInt(m.group(3)), Integer.parseInt(m.group(4)), Integer.parseInt(m.group(5)),
                Integer.parseInt(m.group(6)));
    }

    /** Each option's default as --help shows it, by option name. */
    static Map<String, String> defaults() throws IOException, InterruptedException {
        Map<String, String> defaults = new HashMap<>();
        for (String line : run(List.of("--help")).split("\n")) {
            Matcher m = DEFAULT_LINE.matcher(line);
            if (m.find()) defaults.put(m.group(1), m.group(2));
        }
        return defaults;
    }

    static File temporaryFolder() throws IOException {
        return Files.createTempDirectory("tidegleam-parity").toFile();
    }

    static void delete(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) delete(child);
        }
        file.delete();
    }
}
