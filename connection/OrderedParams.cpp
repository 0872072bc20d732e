/*
 * Copies pairs into a JSON object until one lacks a value: a=1, b=null, c=3 gives only a.
 */
#include "connection/OrderedParams.h"

fnd::Value orderedParams(std::initializer_list<OrderedParam> pairs) {
    fnd::Value params = fnd::Value::object();
    for (const auto& pair : pairs) {
        if (!pair.value || pair.value->is_null() || pair.value->is_discarded()) break;
        params[pair.key] = *pair.value;
    }
    return params;
}
