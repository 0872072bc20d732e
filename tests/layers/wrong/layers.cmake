# A lower folder that includes a header of a folder above it (quoted, in angle brackets, and in a
# sub-folder at any depth); a system header shares platform/net's prefix.
set(LAYER_FOLDERS platform/net connection account)
set(LAYER_platform_net_TARGETS platform_net)
set(LAYER_platform_net_PREFIXES "net/")
set(LAYER_platform_net_LINKS "platform_net")
set(LAYER_connection_TARGETS connection)
set(LAYER_connection_PREFIXES "connection/")
set(LAYER_connection_LINKS "connection")
set(LAYER_account_TARGETS account)
set(LAYER_account_PREFIXES "account/")
set(LAYER_account_LINKS "account;connection")
