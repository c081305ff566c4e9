package com.pelk.ads.csj;

/** Stand-in of the SDK's app download progress listener. */
public interface DownloadListener {
    void onIdle();
    void onDownloadActive(long total, long current, String fileName, String appName);
    void onDownloadPaused(long total, long current, String fileName, String appName);
    void onDownloadFailed(long total, long current, String fileName, String appName);
    void onDownloadFinished(long total, String fileName, String appName);
    void onInstalled(String fileName, String appName);
}
