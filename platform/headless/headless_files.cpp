// The native default: a headless run's snapshots and text dumps are files.
#include <memory>
#include <utility>

#include "platform/files/file_sink.h"
#include "platform/headless/headless.h"

namespace scr {

HeadlessPlatform::HeadlessPlatform(Script script, std::optional<double> max_time_s,
                                   PlayerSettings player)
    : HeadlessPlatform(std::move(script), std::make_unique<FileSink>(), max_time_s,
                       std::move(player)) {}

}  // namespace scr
