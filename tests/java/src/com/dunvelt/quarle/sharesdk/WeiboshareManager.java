package com.dunvelt.quarle.sharesdk;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the Weibo share library. */
public class WeiboshareManager {
    public static int instances;

    public WeiboshareManager() {
        ++instances;
    }

    public static void Weibo_init(Activity activity, String appId) {
        Calls.record("WeiboshareManager", "Weibo_init", activity, appId);
    }

    public static void Weibo_doshare(String text, String imagePath, String url, String title, String desc) {
        Calls.record("WeiboshareManager", "Weibo_doshare", text, "[" + imagePath + "]", url, title, desc);
    }
}
