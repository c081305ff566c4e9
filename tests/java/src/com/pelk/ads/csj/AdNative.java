package com.pelk.ads.csj;

import orvel.standin.Calls;

/** Stand-in of the SDK's ad loader: each load answers with an ad, or with the error set in failNext. */
public class AdNative {
    public interface RewardVideoAdListener {
        void onError(int code, String message);
        void onRewardVideoAdLoad(RewardVideoAd ad);
    }

    public interface FullScreenVideoAdListener {
        void onError(int code, String message);
        void onFullScreenVideoAdLoad(FullScreenVideoAd ad);
    }

    public interface NativeAdListener {
        void onError(int code, String message);
        void onNativeAdLoad(NativeAd[] ads);
    }

    public interface ExpressAdListener {
        void onError(int code, String message);
        void onExpressAdLoad(ExpressAd[] ads);
    }

    public interface SplashAdListener {
        void onSplashLoadFail(int code, String message);
        void onSplashRenderSuccess(SplashAd ad);
        void onSplashRenderFail(int code, String message);
    }

    public static int failNext;
    public static SplashAdListener lastSplashListener;
    public static int nativeAdsToLoad = 1;

    private static boolean fail(boolean onCaller, java.util.function.BiConsumer<Integer, String> onError) {
        if (failNext == 0) return false;
        int code = failNext;
        failNext = 0;
        AdSdk.deliver(onCaller, () -> onError.accept(code, "load failed " + code));
        return true;
    }

    public void loadRewardVideoAd(AdSlot slot, RewardVideoAdListener l, boolean callbackOnMainThread) {
        Calls.record("AdNative", "loadRewardVideoAd", slot, callbackOnMainThread);
        if (fail(callbackOnMainThread, l::onError)) return;
        RewardVideoAd ad = new RewardVideoAd(slot, callbackOnMainThread);
        AdSdk.deliver(callbackOnMainThread, () -> l.onRewardVideoAdLoad(ad));
    }

    public void loadFullScreenVideoAd(AdSlot slot, FullScreenVideoAdListener l, boolean callbackOnMainThread) {
        Calls.record("AdNative", "loadFullScreenVideoAd", slot, callbackOnMainThread);
        if (fail(callbackOnMainThread, l::onError)) return;
        FullScreenVideoAd ad = new FullScreenVideoAd(callbackOnMainThread);
        AdSdk.deliver(callbackOnMainThread, () -> l.onFullScreenVideoAdLoad(ad));
    }

    public void loadNativeAd(AdSlot slot, NativeAdListener l, boolean callbackOnMainThread) {
        Calls.record("AdNative", "loadNativeAd", slot, callbackOnMainThread);
        if (fail(callbackOnMainThread, l::onError)) return;
        NativeAd[] ads = new NativeAd[nativeAdsToLoad];
        for (int i = 0; i < ads.length; ++i) ads[i] = new NativeAd("native" + i);
        AdSdk.deliver(callbackOnMainThread, () -> l.onNativeAdLoad(ads));
    }

    public void loadExpressAd(AdSlot slot, int kind, ExpressAdListener l, boolean callbackOnMainThread) {
        Calls.record("AdNative", "loadExpressAd", slot, kind, callbackOnMainThread);
        if (fail(callbackOnMainThread, l::onError)) return;
        ExpressAd[] ads = new ExpressAd[] {new ExpressAd(kind, callbackOnMainThread)};
        AdSdk.deliver(callbackOnMainThread, () -> l.onExpressAdLoad(ads));
    }

    public void loadSplashAd(AdSlot slot, SplashAdListener l, int timeout, boolean callbackOnMainThread) {
        Calls.record("AdNative", "loadSplashAd", slot, timeout, callbackOnMainThread);
        lastSplashListener = l;
        if (fail(callbackOnMainThread, l::onSplashLoadFail)) return;
        SplashAd ad = new SplashAd(callbackOnMainThread);
        AdSdk.deliver(callbackOnMainThread, () -> l.onSplashRenderSuccess(ad));
    }
}
