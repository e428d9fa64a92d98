#pragma once
// The product's own texts: maker, address, copyright, the credits lines and
// the licence notice of the libraries the control ships with.
#include <QString>
#include <QStringList>

namespace host_control {

inline const QString ProductName = QStringLiteral("Planquill XL");
inline const QString MakerName = QStringLiteral("Quorvane, Inc.");
inline const QString MakerAddress1 = QStringLiteral("410 Foundry Lane, Suite 200");
inline const QString MakerAddress2 = QStringLiteral("Madison, WI 53703");
QString CopyrightLine();
// The lines of the credits dialog: the product's makers, then each library
// and kit the control is built with, with its vendor.
QStringList CreditsLines();
// The licence notice the about box carries.
QString LicenceNotice();

} // namespace host_control
