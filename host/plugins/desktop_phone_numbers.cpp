/*
 * Answers the numbering-plan queries through libphonenumber's shared PhoneNumberUtil: the
 * supported regions with their calling codes, one region's calling code, and the national
 * significant number of a mobile number. quenlo_phone_numbers exports a C entry point that returns
 * one static instance, so each caller that resolves it gets the same object.
 */
#include "plugins/desktop_phone_numbers.h"

#include <phonenumbers/phonenumberutil.h>

#include <set>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// PhoneNumberUtil's instance is made once, thread-safely, and its queries are
// const: the members may run on any thread.

QList<PhoneNumbers::Region> DesktopPhoneNumbers::regions() const
{
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    std::set<std::string> codes;
    // The codes come from a std::set, so the list is sorted and has no duplicates.
    util->GetSupportedRegions(&codes);
    QList<Region> result;
    result.reserve(qsizetype(codes.size()));
    for (const std::string &code : codes)
        result.append({QString::fromStdString(code), util->GetCountryCodeForRegion(code)});
    return result;
}

int DesktopPhoneNumbers::callingCode(const QString &region) const
{
    // libphonenumber answers 0 for a region it does not know.
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.toStdString());
}

QString DesktopPhoneNumbers::mobileNationalNumber(const QString &digits, const QString &region) const
{
    if (digits.isEmpty())
        return {};
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    const std::string regionCode = region.toStdString();
    PhoneNumber parsed;
    // Each failing check returns an empty string: a parse error, a number not valid in that
    // region, or a type other than mobile or fixed-line-or-mobile.
    if (util->Parse(digits.toStdString(), regionCode, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return {};
    if (!util->IsValidNumberForRegion(parsed, regionCode))
        return {};
    const PhoneNumberUtil::PhoneNumberType type = util->GetNumberType(parsed);
    if (type != PhoneNumberUtil::MOBILE && type != PhoneNumberUtil::FIXED_LINE_OR_MOBILE)
        return {};
    std::string national;
    // The national significant number has neither the calling code nor a national prefix.
    util->GetNationalSignificantNumber(parsed, &national);
    return QString::fromStdString(national);
}

extern "C" Q_DECL_EXPORT const PhoneNumbers *quenlo_phone_numbers()
{
    // A function-local static is built on the first call, and C++ makes that first construction
    // thread-safe.
    static const DesktopPhoneNumbers plans;
    return &plans;
}
