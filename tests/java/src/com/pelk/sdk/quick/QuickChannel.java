package com.pelk.sdk.quick;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the channel SDK: keeps its listener, reports on an SDK thread. */
public class QuickChannel {
    public static IQuickListener listener;

    public static void setListener(IQuickListener l) {
        Calls.record("QuickChannel", "setListener", l != null ? "listener" : "null");
        listener = l;
    }

    public static void login(Activity activity) {
        Calls.record("QuickChannel", "login", activity);
    }

    public static void exitGame(Activity activity) {
        Calls.record("QuickChannel", "exitGame", activity);
    }

    /** Test driver: a login, a switch, a failure, a logout and an exit, on an SDK thread. */
    public static void reportSession() {
        Calls.onSdkThread(() -> {
            listener.onInitSuccess();
            listener.onLoginSuccess("u1", "玩家", "qtoken");
            listener.onSwitchAccount("u2", "second", "t2");
            listener.onLoginFailed("bad");
            listener.onLogoutSuccess();
            listener.onExitSuccess();
        });
    }
}
