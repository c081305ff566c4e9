package com.pelk.sdk.zk.constant;

/** Stand-in of the account SDK's configuration: static fields the native side sets. */
public class Config {
    public static String baseUrl;
    public static String secretAcccessKeyID;
    public static String secretAccessKey;
    public static double apiVersion;
    public static String GAME_ID;
    public static String WECHAT_APP_ID;
    public static String APP_SECRET_WX;
    public static String QQ_LOGIN_APP_ID;
    public static int localEnviron;
    public static String FaceBook_APP_ID;
    public static String Google_APP_ID;

    public static int created;

    public Config() {
        ++created;
    }
}
