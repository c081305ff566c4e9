package com.pelk.ads.csj;

import android.app.Activity;
import java.util.HashMap;
import java.util.Map;
import orvel.standin.Calls;

/** Stand-in of a loaded rewarded video; its listeners are public so tests can fire events. */
public class RewardVideoAd {
    public interface InteractionListener {
        void onAdShow();
        void onAdVideoBarClick();
        void onAdClose();
        void onVideoComplete();
        void onVideoError();
        void onRewardVerify(boolean verified, int amount, String name, int type, float propose);
        void onSkippedVideo();
    }

    public interface PlayAgainController {
        void getPlayAgainCondition(int nextPlayAgainCount, PlayAgainCallback callback);
    }

    public static class PlayAgainCallback {
        public boolean allowed;
        public String rewardName;
        public String rewardCount;

        public void onConditionReturn(boolean allowed, String rewardName, String rewardCount) {
            this.allowed = allowed;
            this.rewardName = rewardName;
            this.rewardCount = rewardCount;
        }
    }

    public final AdSlot slot;
    public final boolean callbackOnMainThread;
    public InteractionListener interaction;
    public InteractionListener playAgainInteraction;
    public Object downloadListener;
    public PlayAgainController playAgainController;

    RewardVideoAd(AdSlot slot, boolean callbackOnMainThread) {
        this.slot = slot;
        this.callbackOnMainThread = callbackOnMainThread;
    }

    public Map<String, Object> getMediaExtraInfo() {
        Map<String, Object> m = new HashMap<>();
        m.put("expireTimestamp", 1767225600L);
        m.put("materialMetaIsFromPreload", Boolean.FALSE);
        return m;
    }

    public void setRewardAdInteractionListener(InteractionListener l) { interaction = l; }
    public void setRewardPlayAgainInteractionListener(InteractionListener l) { playAgainInteraction = l; }
    public void setDownloadListener(DownloadListener l) { downloadListener = l; }
    public void setRewardPlayAgainController(PlayAgainController c) { playAgainController = c; }

    /** Plays: shown, reward verified, closed. */
    public void showRewardVideoAd(Activity activity) {
        Calls.record("RewardVideoAd", "showRewardVideoAd", activity);
        AdSdk.deliver(callbackOnMainThread, () -> {
            interaction.onAdShow();
            interaction.onRewardVerify(true, 10, "金币", 0, 1.5f);
            interaction.onAdClose();
        });
    }
}
