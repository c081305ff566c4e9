package com.zk.updateapp;

import java.io.File;
import orvel.standin.Calls;

/** Stand-in of the update installer: refuses a package that is not there. */
public class UpdateApp {
    public static void InstallApk(String path) {
        if (!new File(path).isFile()) throw new IllegalArgumentException("no package at " + path);
        Calls.record("UpdateApp", "InstallApk", path);
    }
}
