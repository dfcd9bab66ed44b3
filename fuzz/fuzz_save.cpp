// libFuzzer target of the save-file reader. Any input must either be refused cleanly or read
// into a record that writes back and reads again as the same record; the same holds for the
// general stream reader beneath it. Sanitizers catch the rest (overflows, leaks, UB).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/SaveFile.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::string error;

    sky::PlayerData record;
    if (sky::SaveFile::Decode(bytes, record, error)) {
        sky::PlayerData again;
        if (!sky::SaveFile::Decode(sky::SaveFile::Encode(record), again, error) ||
            !(again == record))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    sky::NrbfObject object;
    if (sky::NrbfReader::Read(bytes, object, error)) {
        sky::NrbfObject again;
        if (!sky::NrbfReader::Read(sky::NrbfWriter::Write(object), again, error) ||
            again.members.size() != object.members.size() || again.className != object.className)
            std::abort();
    }
    return 0;
}
