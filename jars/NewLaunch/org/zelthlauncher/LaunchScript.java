package org.zelthlauncher;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The launch script the launcher writes to standard input: "key value" lines up to a line that is exactly
 * "launch" or "abort". Values are taken as they are; keys this program does not know are kept but unused.
 */
final class LaunchScript {
    enum Terminator { LAUNCH, ABORT }

    private final Map<String, List<String>> values = new HashMap<String, List<String>>();
    private Terminator terminator;

    static LaunchScript read(InputStream input) throws IOException {
        LaunchScript script = new LaunchScript();
        Reader reader = new InputStreamReader(input, StandardCharsets.UTF_8);
        String line;
        while ((line = readLine(reader)) != null) {
            if (line.equals("launch")) {
                script.terminator = Terminator.LAUNCH;
                return script;
            }
            if (line.equals("abort")) {
                script.terminator = Terminator.ABORT;
                return script;
            }
            script.add(line);
        }
        throw new IOException("The launch script ended before \"launch\" or \"abort\".");
    }

    Terminator terminator() {
        return terminator;
    }

    /** The first value of a key, or null. */
    String first(String key) {
        List<String> all = values.get(key);
        return all == null ? null : all.get(0);
    }

    /** Every value of a key, in the order of the script. */
    List<String> all(String key) {
        List<String> all = values.get(key);
        return all == null ? new ArrayList<String>() : all;
    }

    private void add(String line) {
        int space = line.indexOf(' ');
        String key = space < 0 ? line : line.substring(0, space);
        String value = space < 0 ? "" : line.substring(space + 1);
        List<String> list = values.get(key);
        if (list == null) {
            list = new ArrayList<String>();
            values.put(key, list);
        }
        list.add(value);
    }

    // Lines end at "\n" only, with one trailing "\r" dropped; a lone "\r" stays part of the value.
    private static String readLine(Reader reader) throws IOException {
        StringBuilder line = new StringBuilder();
        int c;
        while ((c = reader.read()) != -1) {
            if (c == '\n') {
                return withoutCarriageReturn(line);
            }
            line.append((char) c);
        }
        return line.length() == 0 ? null : withoutCarriageReturn(line);
    }

    private static String withoutCarriageReturn(StringBuilder line) {
        int length = line.length();
        if (length > 0 && line.charAt(length - 1) == '\r') {
            line.setLength(length - 1);
        }
        return line.toString();
    }
}
