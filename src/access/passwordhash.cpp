/*
 * Makes and checks password hashes through libsodium, starting the library on demand before each
 * use; failures come back as an empty hash or false.
 */
#include "access/passwordhash.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // Safe to call again and from any thread; negative only when it cannot start.
    return sodium_init() >= 0;
}

} // namespace

QByteArray PasswordHash::make(const QByteArray &password)
{
    if (!sodiumReady())
        return QByteArray();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, password.constData(), static_cast<unsigned long long>(password.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QByteArray();
    // The output is a zero-terminated string, so the copy ends there and not at the full buffer
    // size.
    return QByteArray(out);
}

bool PasswordHash::verify(const QByteArray &hash, const QByteArray &password)
{
    if (!looksValid(hash) || !sodiumReady())
        return false;
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

bool PasswordHash::looksValid(const QByteArray &hash)
{
    // Strictly less leaves room for the terminating zero. A zero byte inside would end the string
    // early for libsodium, which reads it as a C string.
    return hash.startsWith("$argon2id$") && hash.size() < crypto_pwhash_STRBYTES &&
           !hash.contains('\0');
}
