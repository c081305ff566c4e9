package com.pelk.ads.csj;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the SDK's native ad manager: renders native ads, destroys express ones. */
public class NativeAdManager {
    public interface NativeInteraction {
        void onAdClose();
        void onDislikeShow();
        void onDislikeCancel();
        void onDislikeSelected(int position, String value, boolean enforce);
    }

    private static final NativeAdManager instance = new NativeAdManager();
    public static NativeInteraction lastInteraction;

    public static NativeAdManager getInstance() {
        return instance;
    }

    public void showNativeAd(Activity activity, NativeAd ad, int width, int height, int type, NativeInteraction l) {
        Calls.record("NativeAdManager", "showNativeAd", activity, ad, width, height, type);
        lastInteraction = l;
    }

    public void destroyExpressAd(ExpressAd ad) {
        Calls.record("NativeAdManager", "destroyExpressAd", ad);
    }
}
