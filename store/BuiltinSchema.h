#pragma once
// The shipped schema (schema/ranking.json), compiled in so that a store runs without files.

namespace cmstore {

extern const char* const kBuiltinSchema;

}  // namespace cmstore
