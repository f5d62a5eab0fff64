// A class without a main method.
public class NotAGame {
    public void main(String[] args) {}
}
