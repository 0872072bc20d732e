# Two folders that link each other: the lower one's wrong link, and the higher one linking it back.
include(${CMAKE_CURRENT_LIST_DIR}/lower_links_higher.cmake)
set(LAYER_widgets_DIRECT "connection")
set(LAYER_widgets_LINKS "widgets;connection")
