package com.pelk.ads.csj;

import android.app.Activity;
import java.util.HashMap;
import java.util.Map;
import orvel.standin.Calls;

/** Stand-in of a loaded full-screen video. */
public class FullScreenVideoAd {
    public interface InteractionListener {
        void onAdShow();
        void onAdVideoBarClick();
        void onAdClose();
        void onVideoComplete();
        void onSkippedVideo();
        void onVideoError();
    }

    public final boolean callbackOnMainThread;
    public InteractionListener interaction;
    public Object downloadListener;
    public static int disposed;

    FullScreenVideoAd(boolean callbackOnMainThread) {
        this.callbackOnMainThread = callbackOnMainThread;
    }

    public Map<String, Object> getMediaExtraInfo() {
        Map<String, Object> m = new HashMap<>();
        m.put("expireTimestamp", 1767225601L);
        m.put("materialMetaIsFromPreload", Boolean.TRUE);
        return m;
    }

    public void setFullScreenVideoAdInteractionListener(InteractionListener l) { interaction = l; }
    public void setDownloadListener(DownloadListener l) { downloadListener = l; }

    public void showFullScreenVideoAd(Activity activity) {
        Calls.record("FullScreenVideoAd", "showFullScreenVideoAd", activity);
        AdSdk.deliver(callbackOnMainThread, () -> {
            interaction.onAdShow();
            interaction.onVideoComplete();
            interaction.onAdClose();
        });
    }

    public void dispose() {
        ++disposed;
    }
}
