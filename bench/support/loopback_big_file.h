#pragma once
// A 64 MiB file of varied bytes served at one path by the loopback HTTPS
// server of the network tests (trusted through nettest::Pki().caFile), in
// blocks of at most 256 KiB, as the download benchmarks use it.
#include "loopback_https.h"

#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace benchsupport {

inline constexpr size_t kBigFileSize = 64u * 1024 * 1024;

struct LoopbackBigFile {
    std::string body;
    nettest::LoopbackHttps server;
    QTemporaryDir dir; // for the benchmarks' own downloads

    explicit LoopbackBigFile(const std::string& path) : body(kBigFileSize, '\0')
    {
        nettest::NoProxy();
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = char((i * 2654435761u) >> 24);
        server.server().Get(path, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(body.data() + offset, std::min<size_t>(length, 256 * 1024));
                                     });
        });
        server.start();
    }
};

} // namespace benchsupport
