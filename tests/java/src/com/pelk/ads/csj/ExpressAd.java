package com.pelk.ads.csj;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of a loaded express (feed, banner, interstitial) ad. */
public class ExpressAd {
    public interface InteractionListener {
        void onAdClicked();
        void onAdShow();
        void onRenderFail(int code, String message);
        void onRenderSuccess(float width, float height);
        void onAdClose();
    }

    public interface DislikeListener {
        void onShow();
        void onCancel();
        void onSelected(int position, String value, boolean enforce);
    }

    public final int kind;
    public final boolean callbackOnMainThread;
    public InteractionListener interaction;
    public DislikeListener dislike;
    public Object downloadListener;

    ExpressAd(int kind, boolean callbackOnMainThread) {
        this.kind = kind;
        this.callbackOnMainThread = callbackOnMainThread;
    }

    public void setExpressInteractionListener(InteractionListener l) { interaction = l; }
    public void setDislikeCallback(Activity activity, DislikeListener l) { dislike = l; }
    public void setDownloadListener(DownloadListener l) { downloadListener = l; }

    public void setSlideIntervalTime(int milliseconds) {
        Calls.record("ExpressAd", "setSlideIntervalTime", kind, milliseconds);
    }

    public void showExpressAd(Activity activity, float x, float y) {
        Calls.record("ExpressAd", "showExpressAd", kind, x, y);
    }

    @Override
    public String toString() {
        return "express" + kind;
    }
}
