package android.app;

/** Stand-in of the phone's activity: the context object the SDK calls take. */
public class Activity {
    public final String name;

    public Activity(String name) {
        this.name = name;
    }

    @Override
    public String toString() {
        return "Activity(" + name + ")";
    }
}
