package android.media;

import orvel.standin.Calls;

/** Stand-in of the system media scanner: records which files it was asked to index. */
public class MediaScannerConnection {
    public static void scanFile(Object context, String[] paths, String[] mimeTypes, Object callback) {
        Calls.record("MediaScannerConnection", "scanFile", context, paths == null ? "null" : String.join("|", paths),
                     mimeTypes == null ? "null" : "[" + String.join("|", mimeTypes) + "]", callback);
    }
}
