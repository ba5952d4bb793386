/*
 * Compares whole multipart bodies with the expected bytes, so a change in a header, line end or
 * delimiter shows.
 */
#include "sharing/MultipartBody.h"

#include <gtest/gtest.h>

TEST(MultipartBody, LaysOutFieldsAndFileByteForByte)
{
    // Holds a zero byte and the delimiter line itself, both of which must pass through unchanged.
    // The length comes from sizeof, less the closing zero, because strlen would stop after FORM.
    const char raw[] = "FORM\x00\r\n--0194784892923abc\r\n\xff";
    const QByteArray audio(raw, sizeof raw - 1);
    MultipartBody body;
    body.addField("function", "send_recording");
    body.addField("title", QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\x99"));
    body.addField("empty", "");
    body.addFile("recording", "attachment.aif", "audio/x-aiff", audio);

    // The first delimiter has no line end before it, the later ones do. The empty field still
    // takes up a part: its blank line is followed straight by the next delimiter.
    const QByteArray expected = QByteArray("--0194784892923abc\r\n"
                                           "Content-Disposition: form-data; name=\"function\"\r\n\r\n"
                                           "send_recording"
                                           "\r\n--0194784892923abc\r\n"
                                           "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
                                           "Caf\xc3\xa9 \xf0\x9f\x8e\x99"
                                           "\r\n--0194784892923abc\r\n"
                                           "Content-Disposition: form-data; name=\"empty\"\r\n\r\n"
                                           "\r\n--0194784892923abc\r\n"
                                           "Content-Disposition: form-data; name=\"recording\"; "
                                           "filename=\"attachment.aif\"\r\n"
                                           "Content-Type: audio/x-aiff\r\n\r\n")
        + audio + "\r\n--0194784892923abc\r\n";
    EXPECT_EQ(body.body(), expected);
}

TEST(MultipartBody, ContentTypeHasTheCommaAndAnEmptyBuilderNoBody)
{
    // The delimiter lines in the body are this boundary with two dashes before it, so the two must
    // change together.
    EXPECT_EQ(MultipartBody::contentType(), "multipart/form-data, boundary=0194784892923abc");
    EXPECT_TRUE(MultipartBody().body().isEmpty());
}
