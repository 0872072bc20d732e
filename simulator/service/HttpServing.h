#pragma once
// What the local service's HTTP servers (envelope, content, file endpoint) share beyond the
// library's defaults: workers enough that idle connections cannot hold up a request, and one
// limit on what a request body may carry, whatever its type or framing.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace sim {

// The longest request body any of the servers takes; a longer one is answered 413. The app's
// envelope forms are a few kilobytes. A file packet's upload form (about 2.8 times the packet)
// is a little larger than its download reply, which the app's client takes up to 8 MiB
// (net::kMaxBodyBytes): twice that leaves room for every packet that can also come back.
inline constexpr size_t kMaxRequestBody = 16u << 20;

// A request's body read through its route's reader. Nothing when it is longer than
// kMaxRequestBody (`res` answers 413) or did not arrive whole (`res` keeps the library's status).
// Past the limit the rest is still read, and dropped, so a client still sending gets the answer
// instead of a broken connection.
std::optional<std::string> readBody(const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader);

// A server for one of the endpoints: the library's, with workers enough for idle connections and
// a listen queue that holds a crowd of them. Its routes read any body through readBody; when it
// starts listening, routes are added after them that read a body on any other path the same way
// (and answer 404), since the library would read it whole.
std::unique_ptr<httplib::Server> makeServer();

}  // namespace sim
