// A stand-in game: prints a marker and its arguments, then exits with the code of an "exit=N" argument or
// throws for a "throw" argument.
public class FakeGame {
    public static void main(String[] args) {
        System.out.println("FAKEGAME");
        int code = 0;
        for (String arg : args) {
            System.out.println("arg:" + arg);
            if (arg.startsWith("exit=")) {
                code = Integer.parseInt(arg.substring(5));
            }
            if (arg.equals("throw")) {
                throw new IllegalStateException("the game failed");
            }
        }
        if (code != 0) {
            System.exit(code);
        }
    }
}
