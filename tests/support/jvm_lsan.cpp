// Leak checking in test programs that run an embedded JVM. The JVM keeps its own allocations
// reachable from memory the leak checker does not scan (metaspace, code heap), and its threads'
// TLS blocks lie next to guard pages the checker cannot read; so its allocations are not ours to
// report, and thread-local roots are left out. The same holds for the JDK's own native libraries
// (zip, java, nio) and what they allocate through zlib and the loader. With thread-local roots
// left out, the C runtime's list of thread-local destructors of a thread still running at exit
// (a JVM thread that called into native code) looks leaked too. Everything else is still checked.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libjava.so\n"
         "leak:libzip.so\n"
         "leak:libnio.so\n"
         "leak:libnet.so\n"
         "leak:libz.so\n"
         "leak:add_to_global_resize\n"
         "leak:__cxa_thread_atexit_impl\n";
}
