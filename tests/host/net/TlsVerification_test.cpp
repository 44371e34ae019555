// Peer verification stays on: a loopback HTTPS server whose certificate is
// self-signed (valid, but issued by nobody the system trusts) is refused by
// both HTTP paths, and the refused request never reaches the server. The
// server's own control calls trust the certificate explicitly and succeed,
// so the refusal is the verification's doing and not a broken server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/net/WebRequest.h"
#include "host/net/http/HttpClient.h"
#include "host/scene/Engine.h"
#include "tests/support/HttpServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificate.h"

namespace {

using TestSupport::HttpServer;

class TlsVerificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto cert = TestSupport::TestCertificate::Create(dir.str());
        server = std::make_unique<HttpServer>(std::string(), 60, TestSupport::TlsFiles{cert.certPath, cert.keyPath});
    }

    TestSupport::TempDir dir;
    std::unique_ptr<HttpServer> server;
    Host::Engine engine;
};

TEST_F(TlsVerificationTest, UntrustedCertificateIsRefused) {
    const std::string url = server->Url("/blob/10");
    ASSERT_EQ(url.rfind("https://", 0), 0u);

    Host::Http::HttpClient client;
    std::vector<Host::Http::HttpResponse> reports;
    client.Get(url, Host::Http::ResponseMode::Whole, [&](const Host::Http::HttpResponse& r) { reports.push_back(r); });
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return !reports.empty(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].isSuccess);
    EXPECT_EQ(reports[0].statusCode, Host::Http::HttpClient::NO_RESPONSE_STATUS);
    EXPECT_NE(reports[0].error.find("certificate"), std::string::npos) << reports[0].error;

    auto request = Host::WebRequest::Get(url);
    request->SendWebRequest();
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), Host::WebRequest::Result::ConnectionError);
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();

    // Trusted explicitly, the same server answers (and saw no request from the two above).
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
