# A lower folder that includes a header of a folder above it.
set(LAYER_FOLDERS connection account)
set(LAYER_connection_TARGET connection)
set(LAYER_connection_PREFIXES "connection/")
set(LAYER_connection_LINKS "connection")
set(LAYER_account_TARGET account)
set(LAYER_account_PREFIXES "account/")
set(LAYER_account_LINKS "account;connection")
