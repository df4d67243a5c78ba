// The texts the user sees for the table file's statuses and questions, byte
// for byte (the misspelt "colums" and the unbuffered notice's line breaks
// included).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/model.h"

TEST(DbfMessages, EachStatusAndQuestionHasItsText) {
    const std::pair<DbfStatus, std::string> statuses[] = {
        {DbfStatus::Loaded, "File is loaded"},
        {DbfStatus::CannotOpen, "Cannot open file !"},
        {DbfStatus::TooManyRows, "Too many rows"},
        {DbfStatus::TooManyColumns, "Too many colums"},
        {DbfStatus::OutOfMemory, "Out of memory !"},
        {DbfStatus::CannotCloseRead, "Cannot close file"},
        {DbfStatus::CannotClose, "Cannot close file !"},
        {DbfStatus::Saved, "FILE IS SAVED"},
        {DbfStatus::NotSaved, "FILE IS NOT SAVED"},
        {DbfStatus::NoBuffer, "\r\nNoBuf\r\n"},
        {DbfStatus::NoDirectory, "Directory does not exist !"},
    };
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(dbf_message(status), text) << static_cast<int>(status);
    EXPECT_EQ(std::string(dbf_message(DbfQuestion::Changed)), "Changed by another program. Replace ?");
    EXPECT_EQ(std::string(dbf_message(DbfQuestion::NoBackup)), "No .BAK can be made. Replace anyway ?");
}
