#include "net/ProxyProbe.h"
#include "LoopbackHttpServer.h"
#include "net/ServiceEndpoints.h"
#include "text/Gbk.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

using namespace marlune;
using marlune::test::ClosedLoopbackPort;
using marlune::test::LoopbackHttpServer;

namespace {

// Sets or clears an environment variable for the length of a test.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name))
            m_saved = value;
    }
    ~EnvironmentGuard() {
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    void set(const char* value) const { ::setenv(m_name, value, 1); }
    void clear() const { ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

void ExpectFound(std::string_view text, const std::string& host, const std::string& port,
                 const std::string& user = "", const std::string& password = "") {
    SCOPED_TRACE(std::string(text));
    const DesktopProxy proxy = ParseDesktopProxyText(text);
    EXPECT_EQ(proxy.status, DesktopProxyStatus::Found);
    EXPECT_EQ(proxy.host, host);
    EXPECT_EQ(proxy.port, port);
    EXPECT_EQ(proxy.user, user);
    EXPECT_EQ(proxy.password, password);
}

} // namespace

TEST(ProxyProbe, ReadsTheUsualProxyTexts) {
    ExpectFound("127.0.0.1:8080", "127.0.0.1", "8080");
    ExpectFound("http://proxy.corp.example:3128/", "proxy.corp.example", "3128");
    ExpectFound("HTTP://proxy:3128", "proxy", "3128");
    ExpectFound("http://alice:s%40cret@10.0.0.1:8080/", "10.0.0.1", "8080", "alice", "s@cret");
    ExpectFound("http://bob@10.0.0.1:80", "10.0.0.1", "80", "bob", "");
    ExpectFound("http://[::1]:3128/", "::1", "3128");
    ExpectFound("  cache:1080\n", "cache", "1080");

    EXPECT_EQ(ParseDesktopProxyText("").status, DesktopProxyStatus::SwitchedOff);
    EXPECT_EQ(ParseDesktopProxyText("  ").status, DesktopProxyStatus::SwitchedOff);
    for (std::string_view bad : {"proxy", "http://proxy/", "proxy:", "proxy:0", "proxy:65536", "proxy:80a",
                                 ":8080", "socks5://proxy:1080", "https://proxy:443", "pro xy:80", "[::1:80",
                                 "::1:80", "http://[zz]:80", "proxy:123456"}) {
        EXPECT_EQ(ParseDesktopProxyText(bad).status, DesktopProxyStatus::Unreadable) << bad;
    }
}

TEST(ProxyProbe, ReadIeProxyFollowsTheEnvironment) {
    const EnvironmentGuard lower("http_proxy");
    const EnvironmentGuard upper("HTTP_PROXY");
    lower.clear();
    upper.clear();
    EXPECT_EQ(ReadIeProxy().status, DesktopProxyStatus::SwitchedOff);
    lower.set("");
    EXPECT_EQ(ReadIeProxy().status, DesktopProxyStatus::SwitchedOff);

    upper.set("127.0.0.1:8080");
    DesktopProxy proxy = ReadIeProxy();
    EXPECT_EQ(proxy.status, DesktopProxyStatus::Found);
    EXPECT_EQ(proxy.host, "127.0.0.1");
    EXPECT_EQ(proxy.port, "8080");

    lower.set("http://cache.example:3128/"); // the lower-case variable comes first
    proxy = ReadIeProxy();
    EXPECT_EQ(proxy.host, "cache.example");
    EXPECT_EQ(proxy.port, "3128");

    lower.set("socks5://cache.example:1080");
    EXPECT_EQ(ReadIeProxy().status, DesktopProxyStatus::Unreadable);
}

TEST(ProxyProbe, FetchesTheTestFileThroughTheProxyWithItsCredentials) {
    LoopbackHttpServer proxy;
    std::vector<std::string> targets;
    proxy.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        targets.push_back(req.target);
        if (req.get_header_value("Proxy-Authorization") != "Basic dXNlcjpzZWNyZXQ=") { // user:secret
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
            res.set_content("Proxy Authentication Required", "text/plain");
            return;
        }
        res.set_content("163", "text/plain");
    });
    const std::string port = std::to_string(proxy.port());

    EXPECT_TRUE(ProxyTest("127.0.0.1", port, "user", "secret"));
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), ServiceBaseUrl(Service::kVendorSecondSite) + "/163.txt");
    // Refused credentials are a failed test, whatever the proxy's page says.
    EXPECT_FALSE(ProxyTest("127.0.0.1", port, "user", "wrong"));
    EXPECT_FALSE(ProxyTest("127.0.0.1", port, "", ""));
}

TEST(ProxyProbe, OutcomesOfTheTestFetch) {
    LoopbackHttpServer proxy;
    proxy.server().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
        if (req.target.find("/gbk") != std::string::npos) {
            res.set_content("<html>" + Utf8ToGbk("用户认证失败，请重新登录") + "</html>", "text/html");
        } else if (req.target.find("/utf8") != std::string::npos) {
            res.set_content("<html>认证失败</html>", "text/html");
        } else {
            res.status = 404;
            res.set_content("<html>Not Found</html>", "text/html");
        }
    });
    const std::string port = std::to_string(proxy.port());
    EXPECT_FALSE(ProxyTest("127.0.0.1", port, "u", "p", "http://www2.orvento.example/gbk"));
    EXPECT_FALSE(ProxyTest("127.0.0.1", port, "u", "p", "http://www2.orvento.example/utf8"));
    // An error page from the far side still shows that the proxy works.
    EXPECT_TRUE(ProxyTest("127.0.0.1", port, "u", "p", "http://www2.orvento.example/163.txt"));

    EXPECT_FALSE(ProxyTest("127.0.0.1", std::to_string(ClosedLoopbackPort()), "", ""));
    EXPECT_FALSE(ProxyTest("", port, "", ""));
    EXPECT_FALSE(ProxyTest("127.0.0.1", "", "", ""));
}
