package com.pelk.ads.tobid;

/** Stand-in of the second ad SDK's rewarded-video listener interface. */
public interface RewardVideoListener {
    void onVideoAdLoadSuccess(String placementId);
    void onVideoAdLoadFail(String placementId, String error);
    void onVideoAdPlayStart(String placementId);
    void onVideoAdClicked(String placementId);
    void onVideoRewarded(String placementId, boolean rewarded);
    void onVideoAdClosed(String placementId);
    void onVideoAdPlayEnd(String placementId);
    void onVideoAdSkipped(String placementId);
    void onVideoAdPlayError(String placementId, String error);
}
