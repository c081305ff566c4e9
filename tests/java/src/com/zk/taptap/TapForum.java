package com.zk.taptap;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the store's forum SDK. */
public class TapForum {
    public interface Callback {
        void onForumAppear();
        void onForumDisappear();
    }

    private static Callback callback;

    public static void init(Activity activity, Callback cb) {
        Calls.record("TapForum", "init", activity);
        callback = cb;
    }

    public static void open(Activity activity, String appId, int orientation, String link, String language,
                            String country, String site) {
        Calls.record("TapForum", "open", activity, appId, orientation, link, language, country, site);
        if (callback != null) {
            callback.onForumAppear();
            callback.onForumDisappear();
        }
    }
}
