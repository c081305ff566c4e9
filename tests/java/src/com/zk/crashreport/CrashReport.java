package com.zk.crashreport;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the crash reporter. */
public class CrashReport {
    public static void setDebugMode(boolean on) {
        Calls.record("CrashReport", "setDebugMode", on);
    }

    public static void init(Activity activity, String appId) {
        Calls.record("CrashReport", "init", activity, appId);
    }

    public static void enableExceptionCapture() {
        Calls.record("CrashReport", "enableExceptionCapture");
    }

    public static void setUserId(String userId) {
        Calls.record("CrashReport", "setUserId", userId);
    }

    public static void postException(String message) {
        Calls.record("CrashReport", "postException", message);
    }
}
