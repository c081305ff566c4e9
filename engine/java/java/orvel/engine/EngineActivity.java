package orvel.engine;

/** Where the embedding application puts its current activity for the native side to find. */
public final class EngineActivity {
    public static volatile Object currentActivity;

    private EngineActivity() {}
}
