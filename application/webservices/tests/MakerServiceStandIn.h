/*
 * Runs one HTTPS server per test socket and sends every request through handle, which logs it,
 * lets a set failure answer first and then picks a route by server and path. A login records the
 * token it hands out, and the account routes later accept a token only if it is on that record and
 * not expired. The upload routes answer with addresses on these same servers, so the client's PUT
 * comes back here and its body lands in m_uploads. Tests set the state before the client runs and
 * read the logs and stored bodies afterwards; what they set stays until it is replaced or cleared.
 */
#pragma once

// The maker's web services as the tests meet them: one stand-in on the sockets the test main
// opened (StandInPorts.h), serving every endpoint the application's clients reach. It knows
// accounts and the tokens it issued (and which of them it has since let expire), hands out
// upload slots and keeps what was uploaded, answers the update check with what the test set,
// and serves files for download. Any path can be made to fail with a reply of the test's
// choosing (wrong status, malformed or truncated body, a stall, a late answer, a refusal).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "LocalHttpsServer.h"
#include "StandInPorts.h"

namespace Vistrel::testsupport {

// One object holds the state of all services, so a token issued on Shared is accepted on
// WebStandalone and Panorama too.
class MakerServiceStandIn {
public:
    // Which server a request came to.
    enum Service { WebStandalone = 0, Versioning, Panorama, Feedback, Asset, AssetInternal, Shared };

    // The service is kept beside the request because the same path can exist on two servers, as
    // "/request_upload" does on Panorama and Feedback.
    struct Request {
        Service service;
        HttpTestRequest http;
    };

    // The servers start in the body, when all other members are already initialised, so a handler
    // finds the default replies in place. Each handler captures this, so the object must stay at
    // its address while the servers live.
    MakerServiceStandIn()
    {
        std::vector<int> const descriptors = StandInDescriptors();
        // The check comes before any server is made: with too few sockets a later origin call
        // would have no server to ask, and with too many the cast below would give numbers outside
        // the enum.
        if (descriptors.size() != LocalServiceCount + 1) {
            throw std::runtime_error("the stand-in service needs the sockets of the web services test main");
        }
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            // The position links three things: descriptor i, the enum value i and m_servers[i].
            // Reordering Service without reordering the sockets would send requests to the wrong
            // routes.
            auto const service = static_cast<Service>(i);
            m_servers.push_back(std::make_unique<LocalHttpsServer>(
                [this, service](HttpTestRequest const& request) { return handle(service, request); }, descriptors[i]));
        }
    }

    // The enum value is the index, and at() throws std::out_of_range instead of reading past the
    // end.
    std::string origin(Service service) const { return m_servers.at(service)->origin(); }

    // Accounts and tokens.
    void addAccount(std::string const& email, std::string const& password, std::string const& accountId)
    {
        // Adding an email again replaces its password and account id; tokens issued before stay
        // valid, since validToken does not look at the accounts.
        m_accounts[email] = {password, accountId};
    }
    // The login of this account answers 200 with this body instead of a new token.
    void setLoginBody(std::optional<std::string> body) { m_loginBody = std::move(body); }
    // Oldest first, so back() is the token of the latest login. Expired tokens stay in the list.
    std::vector<std::string> const& issuedTokens() const { return m_issued; }
    void expire(std::string const& token) { m_expired.insert(token); }
    // A token of the form the service issues, for the account id.
    static std::string MakeToken(nlohmann::json const& payload)
    {
        // Base64url without padding is what a JWT uses for its parts, so a client that splits at
        // the dots and decodes the middle part gets the payload back. The third part is a
        // constant: validity rests on the list of issued tokens, not on a signature.
        auto encode = [](std::string const& text) {
            QByteArray bytes = QByteArray::fromStdString(text).toBase64(QByteArray::Base64UrlEncoding
                                                                        | QByteArray::OmitTrailingEquals);
            return bytes.toStdString();
        };
        return encode(R"({"alg":"HS256","typ":"JWT"})") + "." + encode(payload.dump()) + ".c2lnbmF0dXJl";
    }

    // The update check's reply (default: no update data, an empty 200).
    void setUpdateReply(HttpTestResponse reply) { m_updateReply = std::move(reply); }
    // Served at <update data origin>/downloads/<name>.
    void addDownload(std::string const& name, std::string bytes) { m_downloads[name] = std::move(bytes); }
    // Only builds the address. A name that was not added is answered with 404 when it is fetched.
    std::string downloadUrl(std::string const& name) const { return origin(Versioning) + "/downloads/" + name; }

    // The account's panorama list as the service answers it.
    void setPanoramaList(std::string body) { m_panoramaList = std::move(body); }
    // Served at <panorama origin>/images/<name> (the same files as the downloads).
    std::string imageUrl(std::string const& name) const { return origin(Panorama) + "/images/" + name; }

    // Every request whose path begins with the prefix gets this reply instead.
    void failPath(std::string const& prefix, HttpTestResponse reply) { m_failures[prefix] = std::move(reply); }
    // Failures add up until this is called, so a test that goes through several of them clears
    // between the cases.
    void clearFailures() { m_failures.clear(); }

    // Feedback reports: the text fields of each (by id) and the ids whose upload was finished.
    std::map<int, nlohmann::json> const& feedbackFields() const { return m_feedbackFields; }
    std::set<int> const& finishedFeedback() const { return m_finishedFeedback; }
    // The finished web exports (by id) as the lists answer them.
    std::map<std::string, nlohmann::json> const& webExports() const { return m_webExports; }

    // What was uploaded, by upload id.
    std::map<std::string, std::string> const& uploads() const { return m_uploads; }
    // In order of arrival, including those answered by a set failure. The reference shows the live
    // list, which grows with later requests.
    std::vector<Request> const& requests() const { return m_requests; }
    // The requests whose path (without query) is this.
    std::vector<Request> requestsTo(std::string const& path) const
    {
        // Returns copies, so the result does not follow later requests. Only the path is compared:
        // "/request_upload" finds requests to both Panorama and Feedback, and the service field
        // tells them apart.
        std::vector<Request> found;
        for (Request const& request : m_requests) {
            if (pathOf(request.http) == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Without a query, find gives npos and substr keeps the whole path.
    static std::string pathOf(HttpTestRequest const& request) { return request.path.substr(0, request.path.find('?')); }
    static QUrlQuery queryOf(HttpTestRequest const& request)
    {
        // The made-up host turns the path into an absolute URL that QUrl can parse. The query
        // stays encoded here so that an escaped "&" inside a value does not split it:
        // "userId=a%26b" remains one item, and callers decode it with QUrl::FullyDecoded.
        return QUrlQuery(QUrl(QString::fromStdString("https://x" + request.path)).query(QUrl::FullyEncoded));
    }

private:
    // Callers write the body in braces: nlohmann::json makes an object of a list whose elements
    // are all pairs starting with a string, so {{"token", token}} becomes {"token": ...}.
    static HttpTestResponse Json(int status, std::string reason, nlohmann::json const& body)
    {
        return HttpTestResponse{
            status, std::move(reason), {{"Content-Type", "application/json; charset=utf-8"}}, body.dump()};
    }

    std::optional<std::string> bearer(HttpTestRequest const& request) const
    {
        auto const header = request.headers.find("authorization");
        // Header names are looked up in lower case. A missing header and another scheme both count
        // as no token; the scheme must be written exactly "Bearer " with its space, the seven
        // characters cut off below.
        if (header == request.headers.end() || header->second.rfind("Bearer ", 0) != 0) {
            return std::nullopt;
        }
        return header->second.substr(7);
    }

    bool validToken(HttpTestRequest const& request) const
    {
        std::optional<std::string> const token = bearer(request);
        // The token must be known and not expired. Expiring does not remove it from m_issued,
        // because the size of that list numbers the next token.
        return token && std::find(m_issued.begin(), m_issued.end(), *token) != m_issued.end()
               && m_expired.count(*token) == 0;
    }

    HttpTestResponse handle(Service service, HttpTestRequest const& request)
    {
        // Logged before anything can answer, so tests can also count requests that are made to
        // fail or stall.
        m_requests.push_back({service, request});
        std::string const path = pathOf(request);
        // The map is sorted, and a prefix sorts before longer strings that begin with it. With
        // both "/pano-upload/" and "/pano-upload/image" set, the shorter one therefore answers for
        // an image.
        for (auto const& [prefix, reply] : m_failures) {
            // rfind with position 0 can match only at the start, so this tests for a prefix; the
            // routes below use the same form.
            if (path.rfind(prefix, 0) == 0) {
                return reply;
            }
        }
        if (service == Shared && path == "/api/login/app" && request.method == "POST") {
            return login(request);
        }
        if (service == Versioning && path == "/update_data") {
            return m_updateReply;
        }
        if (service == Versioning && path.rfind("/downloads/", 0) == 0) {
            // 11 is the length of "/downloads/"; the rest is the name given to addDownload. The
            // other substr calls with a number cut off their route's prefix in the same way, so
            // the number must change with the path.
            auto const file = m_downloads.find(path.substr(11));
            if (file == m_downloads.end()) {
                return HttpTestResponse{404, "Not Found", {}, ""};
            }
            return HttpTestResponse{200, "OK", {{"Content-Type", "application/octet-stream"}}, file->second};
        }
        // From here a whole service is handed over. These three functions end in their own 404, so
        // a route for one of these services added further down would never be reached.
        if (service == WebStandalone) {
            return webStandalone(request, path);
        }
        if (service == Panorama) {
            return panorama(request, path);
        }
        if (service == Feedback) {
            return feedback(request, path);
        }
        if (service == Shared && path == "/clicktracking/" && request.method == "POST") {
            return Json(200, "OK", {{"received", true}});
        }
        // Asset and AssetInternal have no route above, so their requests end here unless failPath
        // has set a reply.
        return HttpTestResponse{404, "Not Found", {}, ""};
    }

    HttpTestResponse login(HttpTestRequest const& request)
    {
        // The false makes a malformed body a discarded value instead of an exception; is_object
        // then refuses it with a 400.
        nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("email") || !body.contains("password")) {
            return Json(400, "Bad Request", {{"message", "email and password required"}});
        }
        auto const account = m_accounts.find(body["email"].get<std::string>());
        if (account == m_accounts.end() || account->second.first != body["password"].get<std::string>()) {
            return Json(401, "Unauthorized", {{"message", "wrong credentials"}});
        }
        // Comes after the credentials check, so a wrong password still gets 401. No token is
        // recorded on this path, so one made up for this body does not pass validToken unless an
        // earlier login issued the same.
        if (m_loginBody) {
            return HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, *m_loginBody};
        }
        // The serial keeps two logins of one account apart: the first payload for "acc" holds
        // serial 0, the second serial 1. Without it both tokens would be equal, and expiring one
        // would expire the other.
        std::string const token =
            MakeToken({{"id", account->second.second}, {"serial", static_cast<int>(m_issued.size())}});
        m_issued.push_back(token);
        return Json(200, "OK", {{"token", token}});
    }

    HttpTestResponse webStandalone(HttpTestRequest const& request, std::string const& path)
    {
        // Counts each request that gets here, not just slot requests: a first slot ends in 0, its
        // PUT takes 1, its finish 2, and the next slot ends in 3. The remainder keeps a single
        // last digit and so the id's length, but ids repeat after ten counts.
        std::string const slotId = "0f8fad5b-d9cb-469f-a165-70867728950" + std::to_string(m_slots++ % 10);
        if ((path == "/api/account-webstandalone/request-upload" && request.method == "GET")
            || (path == "/api/request_upload" && request.method == "POST")) {
            return Json(200, "OK", {{"id", slotId}, {"uploadUrl", origin(WebStandalone) + "/upload/" + slotId}});
        }
        // The address given out above leads back here. The body is stored under the slot id, and a
        // second PUT to the same id replaces the first.
        if (path.rfind("/upload/", 0) == 0 && request.method == "PUT") {
            m_uploads[path.substr(8)] = request.body;
            return HttpTestResponse{200, "OK", {}, ""};
        }
        std::string const accountFinish = "/api/account-webstandalone/finish-upload/";
        if (path.rfind(accountFinish, 0) == 0 && request.method == "POST") {
            if (!validToken(request)) {
                return Json(401, "Unauthorized", {{"message", "token expired or unknown"}});
            }
            std::string const id = path.substr(accountFinish.size());
            // A body that is no JSON object, or has no ProjectName, leaves the project name empty
            // and the export is still recorded.
            nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
            m_webExports[id] = {{"id", id},
                                {"projectName", body.is_object() ? body.value("ProjectName", "") : ""},
                                {"viewLink", origin(WebStandalone) + "/view/" + id},
                                {"createTime", "2024-03-05T14:07:09Z"}};
            return Json(201, "Created", {{"viewLink", origin(WebStandalone) + "/view/" + id}});
        }
        if (path.rfind("/api/finish_upload/", 0) == 0 && request.method == "POST") {
            QUrlQuery const query = queryOf(request);
            std::string const id = path.substr(19);
            // Unlike the account record, this one carries a userId, by which "/api/list" finds it.
            // Its time also has a fraction of a second where the account's has none, so a client
            // that reads both meets both forms. The seconds digit follows the number of records
            // held.
            m_webExports[id] = {{"id", id},
                                {"projectName", query.queryItemValue("projectName", QUrl::FullyDecoded).toStdString()},
                                {"viewLink", origin(WebStandalone) + "/view/" + id},
                                {"createTime", "2024-03-05T14:07:0" + std::to_string(m_webExports.size() % 10) + ".5Z"},
                                {"userId", query.queryItemValue("userId", QUrl::FullyDecoded).toStdString()}};
            return HttpTestResponse{200, "OK", {}, "ignored"};
        }
        return webStandaloneLists(request, path);
    }

    // The lists of finished web exports: online by the uploader's "userId" (identifiers, then one
    // record each), and the account's records; both can be deleted.
    HttpTestResponse webStandaloneLists(HttpTestRequest const& request, std::string const& path)
    {
        if (path == "/api/list" && request.method == "GET") {
            std::string const user = queryOf(request).queryItemValue("userId", QUrl::FullyDecoded).toStdString();
            nlohmann::json ids = nlohmann::json::array();
            for (auto const& [id, record] : m_webExports) {
                // A record without a userId, as the account finish writes it, counts as belonging
                // to the empty user, so a query that names a user does not list it.
                if (record.value("userId", "") == user) {
                    ids.push_back(id);
                }
            }
            return Json(200, "OK", ids);
        }
        if (path.rfind("/api/details/", 0) == 0 && request.method == "GET") {
            auto const found = m_webExports.find(path.substr(13));
            return found == m_webExports.end() ? Json(404, "Not Found", {{"message", "no such upload"}})
                                               : Json(200, "OK", found->second);
        }
        if (path.rfind("/api/delete/", 0) == 0 && request.method == "POST") {
            // erase returns the number of removed records, so deleting the same id twice gives 200
            // and then 404.
            return m_webExports.erase(path.substr(12)) == 1 ? Json(200, "OK", {{"deleted", true}})
                                                            : Json(404, "Not Found", {{"message", "no such upload"}});
        }
        std::string const account = "/api/account-webstandalone";
        // One check covers both account routes below. It has to stay ahead of them, as neither
        // looks at the token itself.
        if (path.rfind(account, 0) == 0 && !validToken(request)) {
            return Json(401, "Unauthorized", {{"message", "token expired or unknown"}});
        }
        if (path == account && request.method == "GET") {
            nlohmann::json records = nlohmann::json::array();
            // Returns every stored record, whichever account or user it came from, in the order of
            // the ids.
            for (auto const& [id, record] : m_webExports) {
                records.push_back(record);
            }
            return Json(200, "OK", records);
        }
        if (path.rfind(account + "/", 0) == 0 && request.method == "DELETE") {
            // An unknown id is answered with 204 as well, unlike the online deletion above.
            m_webExports.erase(path.substr(account.size() + 1));
            return HttpTestResponse{204, "No Content", {}, ""};
        }
        return HttpTestResponse{404, "Not Found", {}, ""};
    }

    // Feedback reports: the text fields give an id and an archive address; the archive is kept
    // under "feedback-<id>"; the finish marks the report complete.
    HttpTestResponse feedback(HttpTestRequest const& request, std::string const& path)
    {
        if (path == "/request_upload" && request.method == "POST") {
            // Ids start at 1, since the counter is raised before it is used.
            int const id = ++m_feedbackReports;
            m_feedbackFields[id] = nlohmann::json::parse(request.body, nullptr, false);
            return Json(200, "OK",
                        {{"id", id}, {"uploadUrl", origin(Feedback) + "/feedback-upload/" + std::to_string(id)}});
        }
        if (path.rfind("/feedback-upload/", 0) == 0 && request.method == "PUT") {
            // The prefix keeps these keys apart from the web export and panorama uploads in the
            // same map: report 1 is stored as "feedback-1".
            m_uploads["feedback-" + path.substr(17)] = request.body;
            return HttpTestResponse{200, "OK", {}, ""};
        }
        if (path.rfind("/finish_upload/", 0) == 0 && request.method == "POST") {
            m_finishedFeedback.insert(std::stoi(path.substr(15)));
            return HttpTestResponse{200, "OK", {}, ""};
        }
        return HttpTestResponse{404, "Not Found", {}, ""};
    }

    HttpTestResponse panorama(HttpTestRequest const& request, std::string const& path)
    {
        // Taken for each request that gets here, from the counter the web exports also use. A
        // first slot request gets 0, and the two PUTs and the finish take 1 to 3, so the next
        // upload is named with 4.
        std::string const n = std::to_string(m_slots++);
        bool const account = path.rfind("/account-panorama", 0) == 0;
        // Holds for all paths that start with "/account-panorama"; the upload, online and image
        // routes need no token.
        if (account && !validToken(request)) {
            return Json(401, "Unauthorized", {{"message", "token expired or unknown"}});
        }
        if (path == "/account-panorama" && request.method == "GET") {
            return HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, m_panoramaList};
        }
        if (path == "/account-panorama/request-upload" && request.method == "GET") {
            return Json(200, "OK",
                        {{"guid", "pano-" + n},
                         {"imageUploadUrl", origin(Panorama) + "/pano-upload/image-" + n},
                         {"thumbnailUploadUrl", origin(Panorama) + "/pano-upload/thumb-" + n}});
        }
        if (path == "/account-panorama/finish-upload" && request.method == "POST") {
            nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
            // The guid is echoed from the request, not checked against the slots given out; an
            // unusable body gives an empty one.
            std::string const guid = body.is_object() ? body.value("PanoramaGuid", "") : "";
            return Json(200, "OK", {{"panoramaGuid", guid}, {"viewLink", origin(Panorama) + "/view/" + guid}});
        }
        if (path.rfind("/account-panorama/", 0) == 0 && request.method == "DELETE") {
            // Nothing is removed: the list stays as setPanoramaList left it.
            return HttpTestResponse{204, "No Content", {}, ""};
        }
        if (path == "/request_upload" && request.method == "POST") {
            return Json(200, "OK",
                        {{"viewKey", "key-" + n},
                         {"viewLink", origin(Panorama) + "/view/key-" + n},
                         {"deleteLink", origin(Panorama) + "/delete/key-" + n},
                         {"uploadUrl", origin(Panorama) + "/pano-upload/online-" + n}});
        }
        if (path.rfind("/pano-upload/", 0) == 0 && request.method == "PUT") {
            // The keys are the last part of the address given out, such as "image-0", "thumb-0" or
            // "online-0".
            m_uploads[path.substr(13)] = request.body;
            return HttpTestResponse{200, "OK", {}, ""};
        }
        if (path.rfind("/delete/", 0) == 0 && request.method == "GET") {
            return HttpTestResponse{200, "OK", {}, "deleted"};
        }
        if (path.rfind("/images/", 0) == 0) {
            // An unknown name falls through to the 404 at the end.
            auto const file = m_downloads.find(path.substr(8));
            if (file != m_downloads.end()) {
                return HttpTestResponse{200, "OK", {{"Content-Type", "image/jpeg"}}, file->second};
            }
        }
        return HttpTestResponse{404, "Not Found", {}, ""};
    }

    std::vector<std::unique_ptr<LocalHttpsServer>> m_servers;
    // Kept as raw text and not as JSON, so a test can also serve a list that does not parse.
    std::string m_panoramaList = "[]";
    std::vector<Request> m_requests;
    // By email: the password first, then the account id.
    std::map<std::string, std::pair<std::string, std::string>> m_accounts;
    std::optional<std::string> m_loginBody;
    std::vector<std::string> m_issued;
    std::set<std::string> m_expired;
    HttpTestResponse m_updateReply{200, "OK", {}, ""};
    std::map<std::string, std::string> m_downloads;
    std::map<std::string, HttpTestResponse> m_failures;
    std::map<std::string, std::string> m_uploads;
    // Raised by webStandalone and panorama only. Logins, downloads and requests answered by a set
    // failure do not move it, which lets tests predict ids.
    int m_slots = 0;
    std::map<std::string, nlohmann::json> m_webExports;
    std::map<int, nlohmann::json> m_feedbackFields;
    std::set<int> m_finishedFeedback;
    int m_feedbackReports = 0;
};

} // namespace Vistrel::testsupport
