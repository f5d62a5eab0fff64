package org.zelthlauncher;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.List;

/**
 * Starts the game: reads the launch script from standard input and, on "launch", calls the main class's
 * main method with the script's "param" values. Nothing of the script is ever printed: it holds the
 * session.
 */
public final class EntryPoint {
    private static final String ERROR_PREFIX = "!![ERROR]! ";

    private EntryPoint() {}

    public static void main(String[] args) {
        try {
            LaunchScript script = LaunchScript.read(System.in);
            if (script.terminator() == LaunchScript.Terminator.ABORT) {
                System.exit(1);
            }
            launch(script);
        } catch (Throwable failure) {
            fail(failure);
        }
    }

    private static void launch(LaunchScript script) throws Throwable {
        String mainClass = script.first("mainClass");
        if (mainClass == null || mainClass.isEmpty()) {
            throw new IllegalStateException("The launch script names no main class.");
        }
        Method main = findMain(mainClass);
        List<String> params = script.all("param");
        try {
            main.invoke(null, (Object) params.toArray(new String[0]));
        } catch (InvocationTargetException thrown) {
            throw thrown.getCause();
        }
    }

    private static Method findMain(String mainClass) throws Exception {
        Class<?> game = ClassLoader.getSystemClassLoader().loadClass(mainClass);
        Method main = game.getMethod("main", String[].class);
        if (!Modifier.isStatic(main.getModifiers())) {
            throw new NoSuchMethodException(mainClass + ".main(String[]) is not static.");
        }
        return main;
    }

    private static void fail(Throwable failure) {
        System.err.println(ERROR_PREFIX + failure);
        failure.printStackTrace();
        System.exit(1);
    }
}
