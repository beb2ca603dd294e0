// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

namespace veltrana {

// The fields of the client information form, in screen order.
enum class ClientField
{
    FirstName,
    LastName,
    MiddleInitial,
    DriversLicense,
    SSNLast4,
    Age,
    DateOfBirth,
    Gender,
    Race,
    MaritalStatus,
    Education,
    County,
    Agency,
};
inline constexpr int kClientFieldCount = 13;

// When a field is checked: Enter in the field, or Information OK over the
// whole form. Some rules hold at one of them only: the age may be left empty
// until the form is accepted, and the licence number is checked on Enter.
enum class ClientCheck
{
    Enter,
    Form,
};

// The fields Information OK checks, in the order it checks them; the first
// that fails is the one the user is sent back to.
inline constexpr std::array<ClientField, 11> kClientFormCheckOrder = {
    ClientField::FirstName,     ClientField::LastName,  ClientField::SSNLast4, ClientField::Age,
    ClientField::DateOfBirth,   ClientField::Gender,    ClientField::Race,     ClientField::County,
    ClientField::MaritalStatus, ClientField::Education, ClientField::Agency,
};

// Why the text of `field` cannot be accepted at `when`, as the message the
// user is shown; empty when it can. `text` is the field as the screen holds
// it: a masked field with its mask, a list with the entry's text (empty when
// nothing is chosen). Characters the records file cannot hold are
// unstorableTextProblem's.
QString clientFieldProblem(ClientField field, const QString& text, ClientCheck when);

// Why `text` cannot be stored in the client records (a character that the
// records file's single-byte code has no byte for), naming the character;
// empty when it can.
QString unstorableTextProblem(const QString& text);

} // namespace veltrana
