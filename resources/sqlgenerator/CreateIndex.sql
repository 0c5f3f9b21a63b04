CREATE [UNIQUE] [ASC[ENDING] | DESC[ENDING]] INDEX "index-name" ON %s (col [, col ...]);
