/* An engine build that predates every entry but init: the loader must report the others as not
   supported instead of crashing. */
struct lua_State;

__attribute__((visibility("default"))) int core_engine_init(const char* os_type, int pc_encrypt_confg,
                                                            const char* write_path, const char* readonly_path,
                                                            const char* bootstrap_config,
                                                            int (*callback)(struct lua_State*), int use_packet) {
  return 1;
}
