// NrbfReader: reads an MS-NRBF stream whose root is one class with primitive and
// primitive-array members (the shape NrbfWriter and the .NET BinaryFormatter write for such
// an object) from bytes that may be anything at all.
//
// Accepted: the library records anywhere before use, whatever their names; array members as
// MemberReference to an ArraySinglePrimitive anywhere in the stream, inline
// ArraySinglePrimitive, ObjectNull, ObjectNullMultiple and ObjectNullMultiple256; arrays of
// any stored length; anything after the MessageEnd record (unread, as the .NET reader leaves
// it). Refused, with one message and nothing filled in: truncated data, unknown or
// unsupported records, a second root object, a root id that is not the
// class's, an array whose type differs from its member's, a length larger than the bytes
// left, a reference to an id that is never defined, an id defined twice, a duplicate member.
//
// Cost: one pass over the bytes (two over the member names). Nothing is allocated for a
// count in the stream before the bytes it counts have been seen, so memory is bounded by a
// multiple of the input's size: about 10 bytes a byte of input in the worst shapes that
// bench/bench_save tries (a class of very many short-named members). Callers that read
// files cap their size first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/storage/NrbfObject.h"

namespace sky {

class NrbfReader {
  public:
    /// Parses `bytes` into `out`. On failure returns false, leaves `out` untouched and sets
    /// `error` to what was wrong and at which byte offset.
    static bool Read(std::span<const uint8_t> bytes, NrbfObject& out, std::string& error);
};

}  // namespace sky
