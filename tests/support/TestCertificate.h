/*
 * Builds an EC key and a certificate signed with that same key, then leaves both on disk as PEM
 * files and hands back their paths. Create fills in the certificate field by field, adds the
 * extensions through Extend, signs it, and saves both parts through Write. A failure it checks for
 * is thrown as std::runtime_error.
 */
#pragma once
// A self-signed certificate for 127.0.0.1, made on the spot for TLS tests:
// the loopback server presents it, so a client that verifies peers must
// refuse the connection unless it is given this certificate as its CA.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace TestSupport {

struct TestCertificate {
    std::string certPath;
    std::string keyPath;

    /// Writes "<dir>/cert.pem" and "<dir>/key.pem".
    static TestCertificate Create(const std::string& dir) {
        TestCertificate out{dir + "/cert.pem", dir + "/key.pem"};
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        X509* cert = X509_new();
        if (!key || !cert) throw std::runtime_error("TestCertificate: out of memory");
        // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago to a day ahead, so a small clock difference does not make it "not
        // yet valid".
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        Extend(cert, NID_basic_constraints, "critical,CA:TRUE");
        Extend(cert, NID_subject_alt_name, "IP:127.0.0.1");
        Extend(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
        // The signature covers everything set above, so a field or extension changed after this
        // call would invalidate it.
        if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("TestCertificate: signing failed");
        Write(out.certPath, [&](std::FILE* f) { return PEM_write_X509(f, cert); });
        // No cipher and no passphrase: the key is written unencrypted, so it can be loaded without
        // a prompt.
        Write(out.keyPath, [&](std::FILE* f) { return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); });
        X509_free(cert);
        EVP_PKEY_free(key);
        return out;
    }

private:
    static void Extend(X509* cert, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) throw std::runtime_error("TestCertificate: bad extension");
        // Adds a copy at the end, so ext is still ours to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    template <class F>
    static void Write(const std::string& path, F&& write) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) throw std::runtime_error("TestCertificate: cannot write " + path);
        const int ok = write(f);
        std::fclose(f);
        if (!ok) throw std::runtime_error("TestCertificate: cannot write " + path);
    }
};

} // namespace TestSupport
