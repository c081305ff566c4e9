package com.dunvelt.quarle.sharesdk;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the QQ share library. */
public class QQshareManager {
    public static int instances;

    public QQshareManager() {
        ++instances;
    }

    public static void InitQQ(Activity activity, String appId) {
        Calls.record("QQshareManager", "InitQQ", activity, appId);
    }

    public static void QQshareRawImage(String imagePath, String name, int option) {
        Calls.record("QQshareManager", "QQshareRawImage", "[" + imagePath + "]", name, option);
    }

    public static void QQshareImage_and_text(String imagePath, String name, int option, String url, String title,
                                             String summary) {
        Calls.record("QQshareManager", "QQshareImage_and_text", "[" + imagePath + "]", name, option, url, title,
                summary);
    }

    public static void QQshareImage_and_text_to_zone(String imagePath, String url, String title, String summary) {
        Calls.record("QQshareManager", "QQshareImage_and_text_to_zone", "[" + imagePath + "]", url, title, summary);
    }
}
