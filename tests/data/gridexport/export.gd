REREDURE GRID DATA	1
COLUMNS	16
COLUMN	ID	ftInteger
COLUMN	S	ftSmallint
COLUMN	B	ftLargeint
COLUMN	N	ftFMTBcd
COLUMN	D	ftBCD
COLUMN	F	ftFloat
COLUMN	DP	ftFloat
COLUMN	DT	ftDate
COLUMN	TM	ftTime
COLUMN	TS	ftDateTime
COLUMN	BO	ftBoolean
COLUMN	C	ftFixedChar
COLUMN	VC	ftWideString
COLUMN	OCT	ftBytes
COLUMN	MEMO	ftMemo
COLUMN	BIN	ftBlob
ROW	1	-7	9223372036854775807	12345678901234.5678	-0.05	1.5	0.1	2024-01-31	13:05:09.7891	2024-01-31 08:05:09.1234	True	ab	O'Brien; "quoted", <b>&</b>	00ff10ab	line1\r\nGröße ü €	000102ff
ROW	2	\N	\N	\N	\N	\N	\N	\N	\N	\N	\N	\N		\N	\N	\N
ROW	3	0	-9223372036854775808	-0.0001	0.00	-3.25e+10	1e-300	0001-01-01	00:00:00	2024-01-31 00:00:00	False	Ωμέγ	tab\there\\back {brace}	00000000	{rtf} \\ 𝄞	
END	3
