package com.dunvelt.quarle.sharesdk;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the WeChat share library. */
public class Wechatshare {
    public static int instances;

    public Wechatshare() {
        ++instances;
    }

    public void InitWechat(Activity activity, String appId) {
        Calls.record("Wechatshare", "InitWechat", activity, appId);
    }

    public static void WechatShareUrl(String imagePath, int type, String title, String desc, String url, int width,
                                      int length) {
        Calls.record("Wechatshare", "WechatShareUrl", "[" + imagePath + "]", type, title, desc, url, width, length);
    }

    public static void WechatshareTXT(String text, int type) {
        Calls.record("Wechatshare", "WechatshareTXT", text, type);
    }

    public static void WechatshareImage(String imagePath, int type, int width, int height) {
        Calls.record("Wechatshare", "WechatshareImage", "[" + imagePath + "]", type, width, height);
    }
}
