// libFuzzer target for the HTTP request parser: any bytes, taken as one connection's input, give
// requests within the caps or one of the refusals, and the same ones however the bytes are split
// into reads. Each request's URL also goes through the sync server's path and query rules.
#include "platform/HttpRequestParser.h"
#include "sync/SyncRequestTarget.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "http_request_fuzzer: %s\n", what);
        abort();
    }
}

struct Outcome {
    std::vector<HttpRequest> requests;
    HttpRequestParser::Status end = HttpRequestParser::Status::NeedMore;
};

void check(const HttpRequest& request)
{
    require(!request.method.isEmpty() && !request.url.isEmpty(), "a request without method or URL");
    require(request.body.size() <= HttpRequestParser::kMaxBodyBytes, "a body over the cap");
    std::size_t headBytes = size_t(request.url.size());
    int lengths = 0;
    for (const auto& [name, value] : request.headers) {
        headBytes += size_t(name.size() + value.size());
        lengths += name.compare("Content-Length", Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    require(headBytes <= HttpRequestParser::kMaxHeaderBytes, "headers over the cap");
    if (lengths == 1 && request.header("Transfer-Encoding").isEmpty())
        require(request.body.size() == request.header("Content-Length").trimmed().toLongLong(),
            "a body that is not its Content-Length");
    const SyncRequestTarget target(request.url);
    require(target.path().size() <= QString::fromUtf8(request.url).size(), "a path longer than its URL");
    (void)target.parameters();
}

// Feeds the bytes in pieces of the given sizes (cycled), as reads from a socket would come, and
// stops where a connection would: at a refusal or after a request that ends the connection.
Outcome parse(const uint8_t* data, size_t size, const std::vector<size_t>& pieces)
{
    Outcome outcome;
    HttpRequestParser parser;
    size_t offset = 0;
    size_t piece = 0;
    while (offset < size) {
        const size_t end = std::min(size, offset + pieces[piece++ % pieces.size()]);
        while (offset < end) {
            size_t consumed = 0;
            const auto status = parser.feed(reinterpret_cast<const char*>(data) + offset, end - offset, &consumed);
            require(consumed <= end - offset, "consumed more than given");
            offset += consumed;
            if (status == HttpRequestParser::Status::NeedMore) {
                require(offset == end, "more needed with bytes left over");
                continue;
            }
            if (status != HttpRequestParser::Status::Request) {
                size_t again = 1;
                require(parser.feed("x", 1, &again) == status && again == 0, "a refusal that does not stay");
                outcome.end = status;
                return outcome;
            }
            outcome.requests.push_back(parser.takeRequest());
            check(outcome.requests.back());
            if (!parser.keepAlive()) {
                outcome.end = HttpRequestParser::Status::Request;
                return outcome;
            }
        }
    }
    return outcome;
}

bool same(const HttpRequest& a, const HttpRequest& b)
{
    return a.method == b.method && a.url == b.url && a.headers == b.headers && a.body == b.body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Outcome whole = parse(data, size, { size + 1 });
    const Outcome split = parse(data, size, { 1, 2, 3, 5, 8, 13, 64, 1000 });
    require(whole.end == split.end, "the end depends on how the bytes were split");
    require(whole.requests.size() == split.requests.size(), "the requests depend on how the bytes were split");
    for (size_t i = 0; i < whole.requests.size(); ++i)
        require(same(whole.requests[i], split.requests[i]), "a request depends on how the bytes were split");
    return 0;
}
