// Pictures that the device or the pixel bound would not take, or that are
// damaged or no pictures at all, are remembered beside their source in a
// small text file, so that later starts refuse them at once instead of
// paying for them again. A marker holds for the very bytes its verdict
// rested on (the whole file, or the head of one refused from a header
// found there: its length, and a digest of them; for a JPEG whose
// "_alpha.jpg" companion failed it, the companion's bytes as well) on a
// device with the same largest texture side, whatever the files' dates and
// however the name is spelt: any other picture or companion under those
// names, or deleting the marker, tries it again. Markers are kept only
// inside the data folder, and name the files they speak of relative to the
// folder they lie in (the source's), so that they hold wherever the folder
// is copied. A shortage of memory is never remembered: it belongs to the
// start it happened in, not to the picture, which may well load at the next
// one.
#pragma once

#include "Jentra/render/texture_keeping.h"

#include <optional>
#include <string>

namespace jentra::textures {

// The marker of `source` in format `formatName`, beside it as its cached
// conversion would be ("textures\wood.jpg" with DXT1 gives
// "textures\~wood_DXT1.refused").
std::string RefusalName(const std::string& source, const char* formatName);

// Writes the marker `refusal` (a name below "modules\") of `source` (named
// in it by its file name, for people to read; it does not count), whose
// refusal rests on the bytes `stamp` identifies, and on those `companion`
// does when the source's alpha companion failed it. The paths of files in
// the source's folder that `reason` names are written as their names
// alone. False when it cannot be written or would lie outside the data
// folder, which only means the next start tries again, and when `reason`
// is a shortage of memory (image_error.h), which is not written. Temporary
// files of earlier writers of the marker that are gone are removed.
bool RememberRefusal(const std::string& refusal, const std::string& source,
                     const SourceStamp& stamp, int maxTextureSide, const std::string& reason,
                     const SourceStamp* companion = nullptr);

// The reason a marker holds for the source file at `sourcePath` (and, for a
// marker that rests on a companion too, the companion at `companionPath`,
// "" when the source has none), as the bytes they hold now, on a device of
// that largest side; false when there is none, it was written for other
// bytes (another picture or companion, of any date and length, or another
// source: sources differing in their extension share a marker), for
// another device, before markers recorded the bytes they judged or named
// their files relative to their folder (one naming a file by an absolute
// path), or is not one of ours. Only the bytes the marker judged are read.
// A marker whose reason is a shortage of memory (older builds wrote them)
// holds for nothing and is deleted. `companionJudged`, when given, is set
// to the companion's bytes when the refusal rests on them too, else unset.
bool RememberedRefusal(const std::string& refusal, const std::string& sourcePath,
                       const std::string& companionPath, int maxTextureSide, std::string& reason,
                       std::optional<SourceStamp>* companionJudged = nullptr);

// Deletes the marker, if there is one inside the data folder.
void ForgetRefusal(const std::string& refusal);

} // namespace jentra::textures
