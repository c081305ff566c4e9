package com.pelk.sdk.zk.constant;

import orvel.standin.Calls;

/** Stand-in of the account SDK's configuration manager. */
public class ConfigManager {
    private static final ConfigManager instance = new ConfigManager();
    public static Config received;
    /** The configuration as the manager saw it when handed over. */
    public static String snapshot;

    public static ConfigManager getInstance() {
        return instance;
    }

    public void setConfig(Config config) {
        received = config;
        snapshot = Config.baseUrl + "|" + Config.secretAcccessKeyID + "|" + Config.secretAccessKey + "|"
                + Config.apiVersion + "|" + Config.GAME_ID + "|" + Config.WECHAT_APP_ID + "|" + Config.APP_SECRET_WX
                + "|" + Config.QQ_LOGIN_APP_ID + "|" + Config.localEnviron + "|" + Config.FaceBook_APP_ID + "|"
                + Config.Google_APP_ID;
        Calls.record("ConfigManager", "setConfig", config != null ? "config" : "null");
    }
}
