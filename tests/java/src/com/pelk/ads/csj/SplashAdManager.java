package com.pelk.ads.csj;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the SDK's splash view manager. */
public class SplashAdManager {
    private static final SplashAdManager instance = new SplashAdManager();

    public static SplashAdManager getInstance() {
        return instance;
    }

    public void showSplashAd(Activity activity, SplashAd ad) {
        Calls.record("SplashAdManager", "showSplashAd", activity, ad);
    }

    public void destorySplashView(Activity activity) {
        Calls.record("SplashAdManager", "destorySplashView", activity);
    }
}
