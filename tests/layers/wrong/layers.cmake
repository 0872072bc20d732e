# A lower folder that includes a header of a folder above it (quoted, in angle brackets, and in a
# sub-folder at any depth); a system header shares platform/net's prefix. And includes written
# relative to the including file: a feature reaching a sibling by "../", and a folder reaching its
# own sub-folder of higher rank, which the compiler finds beside the including file. And a feature
# reaching another through a header of common/, a folder with no target of its own.
set(LAYER_FOLDERS platform/net connection account dealer home VQ.IOS.SDK VQ.IOS.SDK/media)
set(LAYER_platform_net_TARGETS platform_net)
set(LAYER_platform_net_PREFIXES "net/")
set(LAYER_platform_net_LINKS "platform_net")
set(LAYER_connection_TARGETS connection)
set(LAYER_connection_PREFIXES "connection/")
set(LAYER_connection_LINKS "connection")
set(LAYER_account_TARGETS account)
set(LAYER_account_PREFIXES "account/")
set(LAYER_account_LINKS "account;connection")
set(LAYER_dealer_TARGETS dealer)
set(LAYER_dealer_PREFIXES "dealer/")
set(LAYER_dealer_LINKS "dealer;connection")
set(LAYER_home_TARGETS home)
set(LAYER_home_PREFIXES "home/")
set(LAYER_home_LINKS "home;connection")
set(LAYER_VQ_IOS_SDK_TARGETS vq_sdk)
set(LAYER_VQ_IOS_SDK_PREFIXES "VQ.IOS.SDK/")
set(LAYER_VQ_IOS_SDK_LINKS "vq_sdk")
set(LAYER_VQ_IOS_SDK_media_TARGETS vq_sdk_media)
set(LAYER_VQ_IOS_SDK_media_PREFIXES "VQ.IOS.SDK/media/")
set(LAYER_VQ_IOS_SDK_media_LINKS "vq_sdk_media;vq_sdk")
