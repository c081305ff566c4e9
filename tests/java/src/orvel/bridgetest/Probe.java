package orvel.bridgetest;

import java.util.ArrayList;
import java.util.List;

/** Bridge fixture: methods and fields of every kind the native side passes, recording calls. */
public class Probe {
    public static final List<String> calls = new ArrayList<>();
    public static int counter = 7;
    public static long big = 1L << 40;
    public static double ratio = 0.25;
    public static String label = "start";
    public static boolean flag;
    public static Object holder;

    public String name;
    public int size;

    public Probe() {
        this("unnamed", 0);
    }

    public Probe(String name, int size) {
        this.name = name;
        this.size = size;
    }

    public static synchronized void record(String call) {
        calls.add(call);
    }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static int add(int a, int b) {
        return a + b;
    }

    public static long addLong(long a, long b) {
        return a + b;
    }

    public static double scale(double value, float by) {
        return value * by;
    }

    public static String concat(String a, String b) {
        return a + b;
    }

    public static boolean not(boolean b) {
        return !b;
    }

    public static String kinds(String s, int i, boolean z, float f, long l, double d) {
        return s + "|" + i + "|" + z + "|" + f + "|" + l + "|" + d;
    }

    public static String overload(int i) {
        return "int";
    }

    public static String overload(long l) {
        return "long";
    }

    public static String overload(String s) {
        return "String";
    }

    public static String overload(Object o) {
        return "Object";
    }

    public static int sum(int[] values) {
        int s = 0;
        for (int v : values) s += v;
        return s;
    }

    public static String join(String[] parts) {
        return String.join(",", parts);
    }

    public static String[] split(String text) {
        return text.split(",");
    }

    public static int[] range(int n) {
        int[] out = new int[n];
        for (int i = 0; i < n; ++i) out[i] = i;
        return out;
    }

    public static Integer boxed(Integer value) {
        return value == null ? null : value + 1;
    }

    public static String describe(Probe p) {
        return p == null ? "null" : p.name + ":" + p.size;
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public String greet(String who) {
        return name + " greets " + who;
    }

    public int grow(int by) {
        size += by;
        return size;
    }

    /** Calls the listener on this thread. */
    public static String notifyNow(Listener l, String text) {
        l.onText(text);
        return l.answer(text.length());
    }

    /** Calls the listener on a new Java thread named "probe-worker" and waits for it. */
    public static String notifyFromThread(Listener l, String text) throws InterruptedException {
        final String[] answer = new String[1];
        Thread t = new Thread(() -> {
            l.onText(text);
            answer[0] = l.answer(text.length());
        }, "probe-worker");
        t.start();
        t.join();
        return answer[0];
    }

    public static int countOf(Counter c) {
        return c.count() + (c.enabled() ? 1000 : 0);
    }

    public interface Listener {
        void onText(String text);

        String answer(int length);
    }

    public interface Counter {
        int count();

        boolean enabled();
    }
}
