#include "utils/LogAnonymizer.h"

#include "utils/LogSecrets.h"
#include "utils/RegReplace.h"

#include <QList>

#include <algorithm>

namespace {

RegReplace rule(const char* pattern, const char* replacement)
{
    return RegReplace(QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption),
                      QString::fromUtf8(replacement));
}

// Unix and macOS paths are told by their case: "/srv/users/carol" names no home.
RegReplace caseSensitiveRule(const char* pattern, const char* replacement)
{
    return RegReplace(QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(replacement));
}

// The account name ends at the next separator, and also where the path itself ends (at a line end, a quote or
// the end of the text; for Unix names also at white space, which they cannot hold), so that a bare home folder
// such as "user.home=C:\Users\alice" does not keep the name. Names stay within their line.
// The look-behind (?<!\\w) refuses only a backslash and a 'w' before the slash, so that homes inside longer
// paths ("/mnt/home/alice/") are scrubbed too.
const QList<RegReplace> anonymizeRules = {
    rule(R"(C:\\Users\\[^\\\r\n"]+(\\|(?=[\r\n"]|$)))", R"(C:\Users\********\1)"),
    rule(R"(C:/Users/[^/\r\n"]+(/|(?=[\r\n"]|$)))", R"(C:/Users/********\1)"),
    caseSensitiveRule(R"((?<!\\w)/home/[^/\s"']+(/|(?=[\s"']|$)))", R"(/home/********\1)"),
    caseSensitiveRule(R"((?<!\\w)/Users/[^/\s"']+(/|(?=[\s"']|$)))", R"(/Users/********\1)"),
    rule(R"(\(Session ID is [^\)]+\))", R"((Session ID is <SESSION_TOKEN>))"),
    rule(R"(new refresh token: "[^"]+")", R"(new refresh token: "<TOKEN>")"),
    rule(R"("device_code" :  "[^"]+")", R"("device_code" :  "<DEVICE_CODE>")"),
    // Access tokens: as a JSON or form value, as the game's argument, in an authorization header, and any
    // JSON web token (the game's access token is one). The argument and the header keep their value on
    // their own line: a name at a line's end masks nothing of the next.
    rule(R"(("access_token"\s*:\s*")[^"]+")", R"(\1<TOKEN>")"),
    rule(R"((\baccess_token=)[^&\s"]+)", R"(\1<TOKEN>)"),
    rule(R"((--accessToken[ \t]+)[^\s"]+)", R"(\1<TOKEN>)"),
    rule(R"((\bBearer[ \t]+)[^\s"]+)", R"(\1<TOKEN>)"),
    rule(R"(\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)", R"(<TOKEN>)"),
};

// Shorter texts (the offline account's token "0", a one-letter password) would mask ordinary words.
constexpr qsizetype minimumSecretLength = 4;

void maskSecrets(QString& log)
{
    const LogSecrets* secrets = LogSecrets::installed();
    if (!secrets)
        return;
    QStringList values = secrets->current();
    values.removeIf([](const QString& value) { return value.size() < minimumSecretLength; });
    // The longest first, so that a secret holding another is masked whole.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& value : std::as_const(values))
        log.replace(value, QStringLiteral("<SECRET>"));
}

}  // namespace

void anonymizeLog(QString& log)
{
    maskSecrets(log);
    for (const auto& rule : anonymizeRules)
        log.replace(rule.expression, rule.replacement);
}
