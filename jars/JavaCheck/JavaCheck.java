// Tells the launcher what Java runs it: one "name=value" line per property on standard output, a property
// the runtime does not have left out. It reads no input, opens nothing and always ends with exit code 0.
public final class JavaCheck {
    private static final String[] PROPERTIES = {"os.arch", "java.version", "java.vendor"};

    private JavaCheck() {}

    public static void main(String[] args) {
        StringBuilder output = new StringBuilder();
        for (String name : PROPERTIES) {
            String value = System.getProperty(name);
            if (value != null) {
                output.append(name).append('=').append(value).append('\n');
            }
        }
        System.out.print(output);
        System.out.flush();
    }
}
