#!/usr/bin/env python3
"""Composes a message with Python's own email package, as a mail program would send it.

    compose_mail.py OUT alternative   a text and an HTML alternative, and an attachment
    compose_mail.py OUT mixed         a text part and an HTML part side by side
    compose_mail.py OUT body FILE     FILE's text as the one text part (quoted-printable)
"""
import sys
from email.message import EmailMessage
from email.policy import SMTP
from email.utils import format_datetime
import datetime

out, kind = sys.argv[1], sys.argv[2]
message = EmailMessage()
message["From"] = "Ana Müller <ana@example.org>"
message["To"] = "Board <board@example.org>"
message["Subject"] = "Quarterly budget — draft"
message["Date"] = format_datetime(datetime.datetime(2026, 12, 30, 9, 15,
                                                    tzinfo=datetime.timezone.utc))
if kind == "alternative":
    message.set_content("Plain alternative: the budget is attached.\n")
    message.add_alternative(
        "<html><head><style>p{color:red}</style><script>var hidden='script';</script></head>"
        "<body><p>The <b>budget</b> &amp; forecast are attached.</p>"
        "<p>Second paragraph, caf&eacute; renovation.</p></body></html>\n",
        subtype="html")
    message.add_attachment(b"item,cost\nroof,1200\n", maintype="text", subtype="csv",
                           filename="budget.csv")
elif kind == "mixed":
    message.make_mixed()
    text = EmailMessage()
    text.set_content("First, the text part about the budget.\n")
    html = EmailMessage()
    html.set_content("<p>Then the HTML part about the forecast.</p>\n", subtype="html")
    message.attach(text)
    message.attach(html)
elif kind == "body":
    with open(sys.argv[3], encoding="utf-8") as source:
        message.set_content(source.read(), cte="quoted-printable")
else:
    sys.exit(f"compose_mail.py: unknown kind {kind}")
with open(out, "wb") as target:
    target.write(message.as_bytes(policy=SMTP))
