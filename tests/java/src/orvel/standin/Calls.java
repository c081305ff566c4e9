package orvel.standin;

import java.util.ArrayList;
import java.util.List;

/** What the stand-ins were called with, one line per call: "Class.method(arg, arg)". */
public final class Calls {
    private static final List<String> lines = new ArrayList<>();

    private Calls() {}

    public static synchronized void record(String cls, String method, Object... args) {
        StringBuilder sb = new StringBuilder(cls).append('.').append(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) sb.append(", ");
            sb.append(String.valueOf(args[i]));
        }
        lines.add(sb.append(')').toString());
    }

    public static synchronized String[] take() {
        String[] out = lines.toArray(new String[0]);
        lines.clear();
        return out;
    }

    /** Runs `body` on a new thread named "sdk-thread" and waits for it, as SDKs report. */
    public static void onSdkThread(Runnable body) {
        Thread t = new Thread(body, "sdk-thread");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
